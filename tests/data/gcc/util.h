/*
 * Declares util_add for main.c and util.c behind an include guard.
 */
#ifndef UTIL_H
#define UTIL_H
int util_add(int a, int b);
#endif
