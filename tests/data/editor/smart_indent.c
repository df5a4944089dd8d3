int sum_positive(const int *values, int count) {
    int total = 0;
    int skipped = 0;
    int rounds = 0;
    /* walk the array once; { and } here are not counted */
    for (int i = 0; i < count; i++) {
        // negative values are skipped {
        if (values[i] > 0) {
            total += values[i];
        }
        else {
            skipped++;
        }
    }
    /* a comment over
    two lines { */
    while (total > 1000) {
        total -= 1000;
        rounds++;
        if (rounds > 10) {
            break;
        }
    }
    do {
        skipped--;
    } while (skipped > 0);
    for (int j = 0; j < rounds; j++) {
        for (int k = 0; k < j; k++) {
            total += k;
        }
        total -= j;
    }
    if (count == 0) {
        return -1;
    }
    else {
        total += rounds;
    }
    return total;
}
