/*
 * Digits gather in a local value, and the caller's variables change only on success.
 */
#include "whole_number.h"

bool readWholeNumber(const char** text, long low, long high, long* value)
{
    const char* at = *text;
    long n = 0;
    for (; *at >= '0' && *at <= '9'; at++) {
        int digit = *at - '0';
        // With high at 255 and n at 25, a 6 fails the first test, as (255 - 6) / 10 is 24. The
        // second is needed when high is 3 and the digit 5: (3 - 5) / 10 truncates to 0.
        if (n > (high - digit) / 10 || n * 10 + digit > high)
            return false;
        n = n * 10 + digit;
    }
    if (at == *text || n < low)
        return false;
    *text = at;
    *value = n;
    return true;
}
