/* The program of a new project. */

static volatile unsigned step = 1;
static volatile unsigned counter;

int main(void)
{
    for (;;)
        counter += step;
}
