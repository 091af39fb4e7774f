/*
 * Defines the single shared host record, which starts with null pointers and zero sizes.
 */
#include "core/engine/ScriptHostState.h"

ScriptHostState scriptHostState;
