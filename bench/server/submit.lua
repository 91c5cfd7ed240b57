-- wrk: POST /api/v1/runs with a new ~20 KB recording each time (its seed
-- line differs), and counts the answers that were not 202.
-- thread_id is set in each thread's state by setup().
local counter = 0
local threads = {}

function setup(thread)
  thread:set("thread_id", #threads + 1)
  table.insert(threads, thread)
end

local body_head, body_tail
local function make_body()
  local lines = {}
  for i = 1, 700 do
    lines[#lines + 1] = string.format("%d down LEFT\\n%d up LEFT\\n", i * 4, i * 4 + 2)
  end
  local inputs = table.concat(lines)
  body_head = '{"recording":"rules 1\\nseed '
  body_tail = '\\n' .. inputs .. '5000 end\\n","end_tick":5000,"name":"BENCH",' ..
              '"client":{"version":"1.0.0","system":"linux"}}'
end

function init(args)
  make_body()
  wrk.method = "POST"
  wrk.headers["Content-Type"] = "application/json"
end

function request()
  counter = counter + 1
  local seed = thread_id * 100000000 + counter
  return wrk.format(nil, "/api/v1/runs", nil, body_head .. seed .. body_tail)
end

others = 0
function response(status, headers, body)
  if status ~= 202 then
    others = others + 1
    if others < 3 then io.stderr:write("answer " .. status .. ": " .. body .. "\n") end
  end
end

function done(summary, latency, requests)
  make_body()
  io.write(string.format("body bytes: %d\n", #body_head + #body_tail + 10))
  local refused = 0
  for _, t in ipairs(threads) do refused = refused + t:get("others") end
  io.write(string.format("not 202: %d\n", refused))
end
