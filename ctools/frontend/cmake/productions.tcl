# Writes the header that names every production of the C grammar from grammar.y:
#   tclsh productions.tcl <grammar.y> <header>
# A rule's action reads P(n, tag) or E(n, tag): the production is named <lhs>_<tag> and valued
# n, bison's rule number. A mid-rule point M(n, k) of that alternative is named
# <lhs>_<tag>_at<k>. The numbers are kept as the values because the programs' output depends on
# them (the order of the reductions is the order of the records they write), so the generator
# checks that they run 2, 3, 4 ... in the order of the text, as bison numbers them, and that
# every name is unique.
# The header also names the places of each production's right-hand side (cc_rhs::<production>::
# <symbol>), so that actions read rhs[instruction_while::instruction] rather than rhs[8].

proc fail {message} {
  puts stderr "productions.tcl: $message"
  exit 1
}

lassign $argv grammar header
if {$grammar eq "" || $header eq ""} { fail "usage: productions.tcl <grammar.y> <header>" }
set f [open $grammar r]
set text [read $f]
close $f

# The rules sit between the first two %% lines.
set parts [regexp -all -inline -indices -line {^%%$} $text]
if {[llength $parts] < 1} { fail "no %% in $grammar" }
set start [expr {[lindex $parts 0 1] + 1}]
set end [expr {[llength $parts] > 1 ? [lindex $parts 1 0] - 1 : [string length $text] - 1}]
set rules [string range $text $start $end]

# A left-hand side's name as an identifier: "x.." is a list of x, ".x" an optional x.
proc ident {symbol} {
  if {[string match {.*} $symbol]} { set symbol "opt_[string range $symbol 1 end]" }
  regsub -all {\.\.} $symbol {_list} symbol
  regsub -all {\.} $symbol {_} symbol
  return $symbol
}

# The name of a right-hand symbol's place: nonterminals as ident gives them, tokens as they
# are, character literals by what they are.
set literal_names {
  ( lparen ) rparen \{ lbrace \} rbrace [ lbracket ] rbracket ; semicolon , comma : colon
  = assign * star & amp + plus - minus . dot ? question ! bang ~ tilde / slash % percent
  | bar ^ caret # hash < less > greater @ at_sign
}
proc place_name {symbol} {
  global literal_names
  if {[regexp {^'(.)'$} $symbol -> c]} {
    if {[dict exists $literal_names $c]} { return [dict get $literal_names $c] }
    fail "no name for the literal $symbol"
  }
  return [ident $symbol]
}

set entries {}
set places {}
set names [dict create]
set expected 2
set lhs ""
set alternative ""
set pending {}
set slots {}

proc add {number name comment} {
  global entries names expected
  if {$number != $expected} { fail "production $number found where $expected was expected" }
  if {[dict exists $names $name]} { fail "two productions are named $name" }
  dict set names $name $number
  lappend entries [list $name $number $comment]
  incr expected
}

foreach line [split $rules "\n"] {
  if {[regexp {^([A-Za-z_.][A-Za-z0-9_.]*)\s*$} $line -> symbol]} {
    set lhs $symbol
    continue
  }
  if {[regexp {^  [:|] (.*)$} $line -> rest]} {
    set alternative ""
    set pending {}
    set slots {}
  } elseif {[regexp {^    (.*)$} $line -> rest]} {
    # continuation of the alternative
  } else {
    continue
  }
  # The symbols, for the comment: the actions removed, the brace characters kept.
  set symbols [string map {"'\{'" "'<lb>'" "'\}'" "'<rb>'"} $rest]
  regsub -all {\{[^{}]*\}} $symbols { } symbols
  set symbols [string map {"'<lb>'" "'\{'" "'<rb>'" "'\}'"} $symbols]
  append alternative " [string trim [regsub -all {\s+} $symbols { }]]"
  # The places in order: symbols, and a slot for each mid-rule point.
  set words [string map {"'\{'" "'<lb>'" "'\}'" "'<rb>'"} $rest]
  foreach word [regexp -all -inline {\{[^{}]*\}|'[^']+'|%empty|[A-Za-z_.][A-Za-z0-9_.]*} $words] {
    set word [string map {"'<lb>'" "'\{'" "'<rb>'" "'\}'"} $word]
    if {$word eq "%empty"} continue
    if {[string index $word 0] ne "\{"} {
      lappend slots [place_name $word]
      continue
    }
    if {[regexp {\mM\((\d+), (\d+)\)} $word -> number at]} {
      if {$at != [llength $slots]} { fail "mid-rule point $number after $at symbols sits after [llength $slots]" }
      lappend slots "at$at"
    }
  }
  foreach {-> kind number arg} [regexp -all -inline {\m([PEM])\((\d+), ([A-Za-z0-9_]+)\)} $rest] {
    if {$lhs eq ""} { fail "an action before the first rule" }
    if {$kind eq "M"} {
      lappend pending $number $arg
      continue
    }
    set name "[ident $lhs]_$arg"
    foreach {mid at} $pending {
      add $mid "${name}_at$at" "mid-rule point of $name, after $at symbols"
    }
    set pending {}
    add $number $name "$lhs: [string trim $alternative]"
    if {[llength $slots] > 0} { lappend places [list $name $slots] }
  }
}
if {$pending ne ""} { fail "mid-rule points without their rule: $pending" }

set out [open $header.tmp w]
puts $out "// Generated from grammar.y by productions.tcl: do not edit."
puts $out "#pragma once"
puts $out ""
puts $out "// The productions of the C grammar, valued by bison's rule numbers (1 is bison's own start"
puts $out "// rule). Mid-rule points are named after their rule and the symbols read before them."
puts $out "enum class cc_prod : int {"
foreach entry $entries {
  lassign $entry name number comment
  puts $out "  $name = $number,  // [string trim $comment]"
}
puts $out "};"
puts $out ""
puts $out "constexpr int cc_prod_first = 2;"
puts $out "constexpr int cc_prod_last = [expr {$expected - 1}];"
puts $out ""
puts $out "// Whether a production number is p, or lies in first .. last (names in grammar order)."
puts $out "constexpr bool cc_prod_is(int production, cc_prod p) \{"
puts $out "  return production == static_cast<int>(p);"
puts $out "\}"
puts $out "constexpr bool cc_prod_in(int production, cc_prod first, cc_prod last) \{"
puts $out "  return production >= static_cast<int>(first) && production <= static_cast<int>(last);"
puts $out "\}"
puts $out "// The place of a production in a run of productions that starts at first."
puts $out "constexpr int cc_prod_offset(int production, cc_prod first) \{"
puts $out "  return production - static_cast<int>(first);"
puts $out "\}"
puts $out ""
puts $out "// The places of each production's right-hand side in the actions' rhs\[\]: a symbol by its name"
puts $out "// (numbered when it repeats: expr_1, expr_2), a mid-rule point's slot as at<k>, after k"
puts $out "// symbols. A mid-rule point's action sees the places before it, under the same names."
puts $out "namespace cc_rhs \{"
foreach entry $places {
  lassign $entry name slots
  set seen [dict create]
  foreach slot $slots { dict incr seen $slot }
  set numbered [dict create]
  set members {}
  set place 0
  foreach slot $slots {
    incr place
    if {[dict get $seen $slot] > 1} {
      dict incr numbered $slot
      set slot "${slot}_[dict get $numbered $slot]"
    }
    lappend members "$slot = $place"
  }
  lappend members "length = $place"
  puts $out "namespace $name \{"
  puts $out "enum : int \{ [join $members {, }] \};"
  puts $out "\}"
}
puts $out "\}  // namespace cc_rhs"
close $out
file rename -force $header.tmp $header
