/*
 * Passes 21 through scale and hands the result to printf.
 */
#include <stdio.h>

static int scale(int value)
{
    int unused;
    return value * 2
}

int main(void)
{
    printf("%d\n", scale(21), 3);
    return missing;
}
