#include "script/ScriptHostState.h"

ScriptHostState scriptHostState;
