/*
 * Throws an empty object, which handlers can recognise by its type alone.
 */
#include "common/silentabort.h"

void abortSilently()
{
    throw SilentAbort();
}
