/*
 * Holds the Lua source that makes LuaJIT give Lua 5.2's results for a pixel script. A script's
 * calls on C pass through num, which makes each argument a number, to a tl_ function, and colours
 * come back packed in one double that rgb splits. The returned loop calls script for each pixel,
 * hands the three values to tl_store and ends each row with tl_row_done. What cannot be matched
 * raises the fallback error, which ends the lua_pcall that runs the band. Library functions are
 * saved in locals first because later lines replace or remove the globals.
 */
#include "fast/worker/FastPrelude.h"

// The text ends at the first closing LUA delimiter and must hold no zero byte, as strlen measures
// it. The cdef lines must match the C definitions, since the FFI cannot check them. rgb splits
// 1193046 into 18, 52 and 86: 18 * 65536 leaves 13398, and 52 * 256 leaves 86. odd adds 1, 2 and 4
// for a red, green or blue that is no number, so red and blue give 5. With Ht 10 and chunk 4, a
// slice that takes row 8 cuts its end from 12 to 10. The band loop looks script up for each pixel,
// a slice once.
const char kFastPrelude[] = R"LUA(
local band = ...
local ffi = require("ffi")
ffi.cdef[[
double tl_get_rgb(double, double, double, double);
double tl_get_rgb_normal(double, double, double, double);
double tl_get_rgb_quad(double, double, double, double, double, double, double, double, double);
double tl_get_rgb_quad_normal(double, double, double, double, double, double, double, double, double);
double tl_get_table_value(double);
double tl_udf1(double, double, double, double, double);
double tl_udf2(double, double, double, double, double, double);
double tl_ratio(double, double);
void tl_store(double, double, double, double, int);
void tl_row_done(void);
double tl_take_rows(void);
double tl_random(int);
void tl_random_seed(int, double);
double tl_pow(double, double);
]]
local H = ffi.C
local type, select, rawget, error, setfenv, setmetatable = type, select, rawget, error, setfenv, setmetatable
local floor, log, log10 = math.floor, math.log, math.log10
local G = _G

-- Any difference this engine cannot reproduce ends the band; the render is
-- then done again by Lua 5.2, whose result and messages the user sees.
local function fallback()
  error("tintlathe-fast: fallback", 0)
end

-- As lua_tonumberx reads an argument or a returned value: a number as it
-- is, anything else but a string 0. A numeric string goes to Lua 5.2.
local function num(v)
  if type(v) == "number" then return v end
  if type(v) == "string" then fallback() end
  return 0
end

-- A returned value that is not a number: Lua 5.2 stores 0 and marks it,
-- but reads a numeric string as its number, which goes to Lua 5.2.
local function notNumber(v)
  if type(v) == "string" then fallback() end
  return 0
end

local function rgb(p)
  local r = floor(p * (1 / 65536))
  local rest = p - r * 65536
  local g = floor(rest * (1 / 256))
  return r, g, rest - g * 256
end

local host = {}
host.GetRGB = function(s, x, y, w)
  return rgb(H.tl_get_rgb(num(s), num(x), num(y), num(w)))
end
host.GetRGBNormal = function(s, u, v, w)
  return rgb(H.tl_get_rgb_normal(num(s), num(u), num(v), num(w)))
end
host.GetRGBQuad = function(s, x1, y1, x2, y2, x3, y3, x4, y4)
  return rgb(H.tl_get_rgb_quad(num(s), num(x1), num(y1), num(x2), num(y2), num(x3), num(y3), num(x4), num(y4)))
end
host.GetRGBQuadNormal = function(s, x1, y1, x2, y2, x3, y3, x4, y4)
  return rgb(H.tl_get_rgb_quad_normal(num(s), num(x1), num(y1), num(x2), num(y2), num(x3), num(y3), num(x4),
                                      num(y4)))
end
host.GetTableValue = function(k)
  return H.tl_get_table_value(num(k))
end
host.UserDefinedFunction01 = function(a, b, c, d, e)
  return rgb(H.tl_udf1(num(a), num(b), num(c), num(d), num(e)))
end
host.UserDefinedFunction02 = function(a, b, c, d, e, f)
  return rgb(H.tl_udf2(num(a), num(b), num(c), num(d), num(e), num(f)))
end
G.C = host

-- Lua 5.2's math.random over the band's own generator.
math.random = function(...)
  local n = select("#", ...)
  local r = H.tl_random(band)
  if n == 0 then return r end
  local l, u = ...
  if type(l) ~= "number" then fallback() end
  if n == 1 then
    if not (1 <= l) then fallback() end
    return floor(r * l) + 1
  end
  if n ~= 2 or type(u) ~= "number" or not (l <= u) then fallback() end
  return floor(r * (u - l + 1)) + l
end
math.randomseed = function(seed)
  if type(seed) ~= "number" or not (seed >= 0 and seed < 2147483648 and seed == floor(seed)) then
    fallback()
  end
  H.tl_random_seed(band, seed)
end
-- 5.2 keeps the first argument unless a later one compares greater (or
-- less): NaN in the first place wins, a later NaN never does.
local function extreme(greater, ...)
  local n = select("#", ...)
  local best = ...
  if type(best) ~= "number" then fallback() end
  for i = 2, n do
    local d = select(i, ...)
    if type(d) ~= "number" then fallback() end
    if greater then
      if d > best then best = d end
    elseif d < best then
      best = d
    end
  end
  return best
end
math.max = function(...) return extreme(true, ...) end
math.min = function(...) return extreme(false, ...) end
math.log = function(x, base)
  if type(x) ~= "number" then fallback() end
  if base == nil then return log(x) end
  if type(base) ~= "number" then fallback() end
  if base == 10 then return log10(x) end
  return log(x) / log(base)
end
-- x ^ y in the script arrives here (see the gate): the C library's pow, as
-- Lua 5.2 computes it, never LuaJIT's x * x for an integer exponent.
G.__tintlathe_pow = function(a, b)
  if type(a) ~= "number" or type(b) ~= "number" then fallback() end
  return H.tl_pow(a, b)
end

G.jit, G.bit, G.setfenv, G.getfenv, G.module, G.newproxy, G.gcinfo = nil, nil, nil, nil, nil, nil, nil
-- package.loaded keeps ffi: LuaJIT's lua_close crashes once that module
-- has been collected. Scripts never reach package (the gate).
math.pow, math.mod = nil, nil

local store, rowDone, ratio, takeRows = H.tl_store, H.tl_row_done, H.tl_ratio, H.tl_take_rows

-- A slice: rows from the shared counter, chunk rows at a time. The gate
-- found no store into a table and no code outside the function; a global
-- written now would be seen by later pixels of this slice only, so it sends
-- the frame to Lua 5.2.
local function slice(chunk, W, Ht, seq, nt)
  local f = rawget(G, "script")
  if type(f) ~= "function" then fallback() end
  setfenv(f, setmetatable({}, {__index = G, __newindex = function() fallback() end}))
  local nxs = {}
  for x = 0, W - 1 do nxs[x] = ratio(x, W) end
  while true do
    local first = takeRows()
    if first < 0 then break end
    local last = first + chunk
    if last > Ht then last = Ht end
    for y = first, last - 1 do
      local ny = ratio(y, Ht)
      local at = y * W * 3
      for x = 0, W - 1 do
        local r, g, b = f(x, y, nxs[x], ny, W, Ht, seq, nt)
        local odd = 0
        if type(r) ~= "number" then r, odd = notNumber(r), 1 end
        if type(g) ~= "number" then g, odd = notNumber(g), odd + 2 end
        if type(b) ~= "number" then b, odd = notNumber(b), odd + 4 end
        store(at, r, g, b, odd)
        at = at + 3
      end
      rowDone()
    end
  end
end

return function(first, last, W, Ht, seq, nt, chunk)
  if chunk ~= nil then return slice(chunk, W, Ht, seq, nt) end
  local nxs = {}
  for x = 0, W - 1 do nxs[x] = ratio(x, W) end
  for y = first, last - 1 do
    local ny = ratio(y, Ht)
    local at = y * W * 3
    for x = 0, W - 1 do
      local f = rawget(G, "script")
      local r, g, b = f(x, y, nxs[x], ny, W, Ht, seq, nt)
      local odd = 0
      if type(r) ~= "number" then r, odd = notNumber(r), 1 end
      if type(g) ~= "number" then g, odd = notNumber(g), odd + 2 end
      if type(b) ~= "number" then b, odd = notNumber(b), odd + 4 end
      store(at, r, g, b, odd)
      at = at + 3
    end
    rowDone()
  end
end
)LUA";
