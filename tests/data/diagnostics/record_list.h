/*
 * Includes broken_record.h, so whoever includes this also gets struct record.
 */
#include "broken_record.h"

int record_count(void);
