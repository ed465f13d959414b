# Reads a TervexHWCalibration CSV log on its own and re-derives every verdict and mark
# from the logged values, with the limits the controller's parameters give:
#   awk -v channel=10 -v stray=20 -v rowsum=64 -v spread=30 -f check-record.awk LOG
# (channel and stray tolerance, row-sum limit, the wide panel's spread limit). Prints
#   records N test1 PASS|FAIL|-- test2 PASS|FAIL|-- run PASS|FAIL problems K
# for the last record, then one line per problem found in any record.
function problem(text) { problems[++problemCount] = "record " records ": " text }
function min(a, b) { return a < b ? a : b }
function max(a, b) { return a > b ? a : b }

# "*250 (86)" into cellValue, cellStar, cellNote (0: none).
function cell(text) {
  cellStar = substr(text, 1, 1) == "*"
  if (cellStar) text = substr(text, 2)
  cellNote = 0
  if (index(text, " (")) {
    cellNote = substr(text, index(text, " (") + 2) + 0
    text = substr(text, 1, index(text, " (") - 1)
  }
  cellValue = text + 0
}

function startRecord() {
  finishRecord()
  records++
  part = "identity"; test1 = ""; test2 = ""; pairs = 0; pairFails = 0; test1Reason = 0; test2Reason = 0
  rows = 0; headerSeen = 0; rule = 0
}

# One matrix row as logged: label, channels, system stray, IC stray.
function matrixRow(line,    f, n, count, k, sum, average, d, devSum) {
  count = split(line, f, ",")
  n = count - 4                      # label, n channels, two strays, the empty field after the last comma
  if (f[count] != "" || n < 1) { problem("row " line " is not label, channels, strays"); return }
  rows++
  axis[rows] = substr(f[1], 1, 2)
  cell(f[1]); rowNote[rows] = cellNote
  if (rows == 1) channels = n
  else if (n != channels) problem("row " rows " has " n " channels, the first " channels)
  sum = 0
  for (k = 1; k <= n; k++) {
    cell(f[k + 1]); value[rows, k] = cellValue; star[rows, k] = cellStar; note[rows, k] = cellNote
    sum += value[rows, k]
  }
  average = int(sum / n)             # truncated toward zero
  devSum = 0
  for (k = 1; k <= n; k++) {
    wantStar = value[rows, k] < bandLow || value[rows, k] > bandHigh
    d = value[rows, k] - average; if (d < 0) d = -d
    wantNote = d > 2 * channel ? d : 0
    devSum += wantNote
    if (star[rows, k] != wantStar) problem("row " rows " channel " k ": star " star[rows, k] ", derived " wantStar)
    if (note[rows, k] != wantNote) problem("row " rows " channel " k ": deviation " note[rows, k] ", derived " wantNote)
    failures += wantStar
  }
  wantRowNote = devSum > rowsum ? devSum : 0
  if (rowNote[rows] != wantRowNote) problem("row " rows ": deviation sum " rowNote[rows] ", derived " wantRowNote)
  failures += wantRowNote != 0
  cell(f[n + 2])
  if (cellStar || cellNote) problem("row " rows ": the system stray carries a mark")
  cell(f[n + 3]); icValue[rows] = cellValue; icStar[rows] = cellStar
  if (cellNote) problem("row " rows ": the IC stray carries a deviation")
}

# After the header: the IC strays' band and spread, and the test's verdict.
function finishMatrix(header,    wide, limit, r, highest, lowest, highRow, lowRow, apart, wantStar, logged) {
  wide = axis[1] == "Rx"
  if (wide != (channels > rows + 1)) problem("layout " axis[1] " for " channels " channels and " rows + 1 " rows")
  for (r = 2; r <= rows; r++) if (axis[r] != axis[1]) problem("row " r " labelled " axis[r])
  if (index(header, "," (wide ? "Tx" : "Rx") "[01],") != 1) problem("header does not start with the " (wide ? "Tx" : "Rx") " columns")
  limit = wide ? spread : rowsum
  highest = -1000; lowest = 1000
  for (r = 1; r <= rows; r++) {
    if (icValue[r] > highest) { highest = icValue[r]; highRow = r }
    if (icValue[r] < lowest) { lowest = icValue[r]; lowRow = r }
  }
  apart = rows > 0 && highest - lowest >= limit
  for (r = 1; r <= rows; r++) {
    wantStar = icValue[r] < strayLow || icValue[r] > strayHigh
    failures += wantStar
    if (apart && (r == highRow || r == lowRow)) wantStar = 1
    if (icStar[r] != wantStar) problem("row " r ": IC stray star " icStar[r] ", derived " wantStar)
  }
  failures += apart
  logged = index(header, "IC Stray (") ? substr(header, index(header, "IC Stray (") + 10) + 0 : -1
  if (apart && logged != highest - lowest) problem("spread " highest - lowest " not in the header (" logged ")")
  if (!apart && logged != -1) problem("header names a spread of " logged ", derived none")
  derived2 = failures ? "Fail" : "Pass"
}

function finishRecord() {
  if (!records) return
  if (test1 == "Pass" || test1 == "Fail") {
    want = (pairs > 0 && pairFails == 0 && !test1Reason) ? "Pass" : "Fail"
    if (test1 != want) problem("Test1 " test1 ", derived " want " from " pairs " pairs, " pairFails " failing")
  } else if (test1 != "--") problem("no Test1 verdict")
  if (test2 == "Pass" || test2 == "Fail") {
    if (test1 != "Pass") problem("Test2 reached although Test1 is " test1)
    if (test2Reason) { if (test2 != "Fail") problem("Test2 " test2 " without an analysis") }
    else if (!headerSeen) problem("Test2 " test2 " without its matrix")
    else if (test2 != derived2) problem("Test2 " test2 ", derived " derived2)
  } else if (test2 != "--") problem("no Test2 verdict")
  lastTest1 = test1; lastTest2 = test2
}

BEGIN {
  bandLow = min(4 * channel, 116); bandHigh = max(255 - 4 * channel, 140)
  strayLow = min(3 * stray, 116); strayHigh = max(255 - 3 * stray, 140)
}
{ sub(/\r$/, "") }
/^Controller Model, / { startRecord(); next }
/^Test1 Log,/ { test1 = substr($0, 11); part = "test1"; next }
/^Test2 Log,/ { test2 = substr($0, 11); part = "test2"; failures = 0; next }
part == "test1" && /^Short, / {
  # Short, Tx,a,Tx,b,limit,,value,PASS|FAIL
  split($0, f, ",")
  pairs++
  want = f[8] + 0 > f[6] + 0 ? "PASS" : "FAIL"
  if (f[9] != want) problem("pair " f[3] " reads " f[8] " against " f[6] ": " f[9] ", derived " want)
  if (f[5] + 0 != f[3] + 1) problem("pair Tx," f[3] ",Tx," f[5] " are no neighbours")
  pairFails += want == "FAIL"
  next
}
part == "test1" && /^Not analysed: / { test1Reason = 1; next }
part == "test2" && /^------$/ { rule++; next }
part == "test2" && /^Not analysed: / { test2Reason = 1; next }
part == "test2" && rule == 1 && /^,/ { headerSeen = 1; finishMatrix($0); next }
part == "test2" && rule == 1 && /^[RT]x\[/ { matrixRow($0); next }
END {
  finishRecord()
  run = lastTest2 == "Pass" ? "PASS" : (records ? "FAIL" : "--")
  printf "records %d test1 %s test2 %s run %s problems %d\n", records, lastTest1, lastTest2, run, problemCount
  for (i = 1; i <= problemCount; i++) print problems[i]
}
