// The object that carries the precompiled header the tests reuse.
#include "test_pch.h"
