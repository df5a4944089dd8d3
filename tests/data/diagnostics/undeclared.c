/* Adds the results of two calls, helper with 3 and twice with 2. */
int twice(int value)
{
	return value * factor;
}

int caller(void)
{
    return helper(3) + twice(2);
}
