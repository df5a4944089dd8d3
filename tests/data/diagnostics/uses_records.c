/*
 * Reports the size of struct record, whose definition comes in through record_list.h.
 */
#include <stddef.h>
#include "record_list.h"

size_t record_size(void)
{
    return sizeof(struct record);
}
