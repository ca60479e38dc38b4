/*
 * Turns the outcome of reading a command line into an exit status, or go_on when the tool should
 * run.
 */
#include "tools/common/parse_result.h"

#include <stdio.h>

int ending_status(parse_result result, const char* tool, const char* why, const char* usage)
{
    switch (result) {
    case parse_help:
        fputs(usage, stdout);
        return 0;
    case parse_bad:
        fprintf(stderr, "%s: %s\n%s", tool, why, usage);
        return 2;
    case parse_ok:
        break;
    }
    return go_on;
}
