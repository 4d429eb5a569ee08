#pragma once
// The notes of these tests are dated in June 2024.

#include "base/DateTime.h"

inline base::DateTime junho(int d)
{
    return base::DateTime::fromParts(2024, 6, d);
}
