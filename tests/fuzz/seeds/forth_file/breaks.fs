: SQ DUP * ;
3 SQ0 [IF]
4
[ELSE] 5 ( a
comment ) [THEN]

REFILL DROP 6
