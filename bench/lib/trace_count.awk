# Counts the records of execution traces as the trace import takes them: DDP hits ("1", "E",
# "X") per component and DDP, calls ("P") per caller and callee, vectors ("C") per component,
# decision, outcome and vector. Prints the number of keys and "hits N" (all DDP hits).
FNR == 1 { step = 0 }
step == 0 {
  tag = substr($0, 1, 1)
  if (tag == "1") { step = 10 } else if (tag == "E") { step = 20 } else if (tag == "X") { step = 30 }
  else if (tag == "P") { step = 40 } else if (tag == "C") { step = 50 } else if (tag == "V") { step = 60 }
  else if (tag == "A") { step = 70 } else if (tag == "S") { step = 80 } else if (tag == "D") { nodates = 1 }
  next
}
step == 10 { c = $0; if (nodates) { ddp[c SUBSEP 1]++; hits++; step = 0 } else step = 11; next }
step == 11 { ddp[c SUBSEP 1]++; hits++; step = 0; next }
step == 20 { c = $0; step = 21; next }
step == 21 { n = $0 + 0; if (nodates) { ddp[c SUBSEP n]++; hits++; step = 0 } else step = 22; next }
step == 22 { ddp[c SUBSEP n]++; hits++; step = 0; next }
step == 30 { c = $0; step = 31; next }
step == 31 { ddp[c SUBSEP ($0 + 0)]++; hits++; step = 0; next }
step == 40 { c = $0; step = 41; next }
step == 41 { calls[c SUBSEP $0]++; step = 0; next }
step == 50 { c = $0; step = 51; next }
step == 51 { d = $0; step = 52; next }
step == 52 { o = $0; step = 53; next }
step == 53 { vectors[c SUBSEP d SUBSEP o SUBSEP $0]++; step = 0; next }
step == 60 || step == 71 || step == 81 { step = 0; next }
step == 70 { step = 71; next }
step == 80 { step = 81; next }
END {
  for (k in ddp) keys++
  for (k in calls) keys++
  for (k in vectors) keys++
  print "keys", keys
  print "hits", hits
}
