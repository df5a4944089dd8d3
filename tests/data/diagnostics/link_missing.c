/* Calls missing_function with 1 and makes its result the exit status. */
int missing_function(int value);

int main(void)
{
    return missing_function(1);
}
