#pragma once
// What --list-params prints: a table for people, or JSON for scripts.
//
// Text: a header line, then one line per parameter in script order, columns
// padded to their widest entry:
//   NAME    TYPE    DEFAULT     LIMITS   STEP  LABEL
//   radius  number  0.25        0 .. 1   0.01  Radius
//   mode    choice  waves       waves|rings    Mode
// An empty script (no declarations) gives "no parameters\n".
//
// JSON: {"params": [{"name": ..., "type": ..., "default": ..., ...}, ...]}
// with every field the declaration gives (min, max, soft_min, soft_max,
// step, digits, scale, values, labels, label, help, group, live, random,
// was) and the default in the parameter file's form.

#include "core/params/ParamDeclarations.h"

#include <string>

std::string ListParamsText(const ParamDeclarations& declarations);
std::string ListParamsJson(const ParamDeclarations& declarations);
