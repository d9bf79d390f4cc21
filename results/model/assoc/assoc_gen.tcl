# Generates the association operations of the results model from its table:
#   tclsh assoc_gen.tcl TABLE OUT_HEADER OUT_SOURCE
# The header holds the forward declarations, the kind numbers and one MV_ASSOC_<class> macro per
# class (its association members, expanded inside the class); the source defines them. Any
# inconsistency in the table stops the build with a message.

proc fail {msg} {
    puts stderr "assoc_gen: $msg"
    exit 1
}

if {[llength $argv] != 3} { fail "usage: assoc_gen.tcl TABLE OUT_HEADER OUT_SOURCE" }
lassign $argv table outHeader outSource

if {[catch {open $table r} chan]} { fail "cannot read $table: $chan" }
set text [read $chan]
close $chan

set kinds {}
set classes {}          ;# in table order
array set base {}
array set header {}
array set dtorHook {}
array set predtorHook {}
array set ends {}       ;# class -> list of end records (dict)
array set computed {}   ;# class -> list of {number mapName}
array set endByName {}  ;# class,end -> end record
array set externArg {}  ;# outside class -> the type its Map callbacks take
set numbers {}

set lineNo 0
foreach line [split $text \n] {
    incr lineNo
    set line [string trim $line]
    if {$line eq "" || [string index $line 0] eq "#"} continue
    set where "$table:$lineNo"
    set words [regexp -all -inline {\S+} $line]
    switch -- [lindex $words 0] {
        kind {
            foreach k [lrange $words 1 end] {
                if {![string match CMv* $k]} { fail "$where: kind $k lacks the CMv prefix" }
                if {$k in $kinds} { fail "$where: kind $k listed twice" }
                lappend kinds $k
            }
        }
        class {
            if {[llength $words] < 4} { fail "$where: class NAME BASE HEADER \[predtor:HOOK\] \[dtor:HOOK\]" }
            lassign $words - name b h
            if {[info exists base($name)]} { fail "$where: class $name declared twice" }
            if {$b ne "-" && ![info exists base($b)]} { fail "$where: base $b of $name not declared before it" }
            set base($name) $b
            set header($name) $h
            set dtorHook($name) ""
            set predtorHook($name) ""
            foreach f [lrange $words 4 end] {
                if {[regexp {^dtor:(\w+)$} $f -> hook]} {
                    set dtorHook($name) $hook
                } elseif {[regexp {^predtor:(\w+)$} $f -> hook]} {
                    set predtorHook($name) $hook
                } else {
                    fail "$where: unknown class flag $f"
                }
            }
            set ends($name) {}
            set computed($name) {}
            lappend classes $name
        }
        extern {
            if {[llength $words] != 4} { fail "$where: extern NAME CALLBACKARG HEADER" }
            lassign $words - name arg h
            if {[info exists base($name)] || [info exists externArg($name)]} { fail "$where: class $name declared twice" }
            set externArg($name) $arg
            set header($name) $h
        }
        end {
            if {[llength $words] < 9} { fail "$where: end CLASS END PLURAL TARGET one|many|slots own|ref BACK NUMBER \[FLAGS\]" }
            lassign $words - cls end plural target mult own back number
            if {![info exists base($cls)]} { fail "$where: class $cls not declared" }
            if {[info exists externArg($target)]} {
                if {$own ne "ref" || $back ne "-"} { fail "$where: the outside class $target is only referred to, from one side" }
            } elseif {![info exists base($target)]} {
                fail "$where: class $target not declared"
            }
            if {$mult ni {one many slots}} { fail "$where: multiplicity $mult is not one, many or slots" }
            if {$own ni {own ref}} { fail "$where: $own is neither own nor ref" }
            if {![string is integer -strict $number]} { fail "$where: end number $number" }
            if {$number in $numbers} { fail "$where: end number $number used twice" }
            lappend numbers $number
            if {$plural eq "-"} { set plural ${end}s }
            set rec [dict create class $cls end $end plural $plural target $target mult $mult \
                         own $own back $back number $number lastpos 0 nomap 0 unlinkdel 0 \
                         afterset "" afteradd "" beforeremove "" beforeunset "" virtualget 0 \
                         where $where]
            foreach f [lrange $words 9 end] {
                if {$f in {lastpos nomap unlinkdel virtualget}} {
                    dict set rec $f 1
                } elseif {[regexp {^(afterset|beforeunset|afteradd|beforeremove):(\w+)$} $f -> flag hook]} {
                    dict set rec $flag $hook
                } else {
                    fail "$where: unknown end flag $f"
                }
            }
            set multName [dict get {one to-one many to-many slots slots} $mult]
            if {$mult ne "many" && [dict get $rec lastpos]} { fail "$where: lastpos on a $multName end" }
            foreach f {afteradd beforeremove} {
                if {$mult eq "one" && [dict get $rec $f] ne ""} { fail "$where: $f on a $multName end" }
            }
            foreach f {afterset beforeunset virtualget} {
                if {$mult ne "one" && [dict get $rec $f] ni {0 ""}} { fail "$where: $f on a $multName end" }
            }
            if {[dict get $rec unlinkdel] && ($mult eq "one" || $own ne "own")} {
                fail "$where: unlinkdel on an end that does not own a list"
            }
            if {[info exists endByName($cls,$end)]} { fail "$where: end $cls.$end declared twice" }
            set endByName($cls,$end) $rec
            lappend ends($cls) $rec
        }
        computed {
            if {[llength $words] != 4} { fail "$where: computed CLASS NUMBER MAPNAME" }
            lassign $words - cls number mapName
            if {![info exists base($cls)]} { fail "$where: class $cls not declared" }
            if {$number in $numbers} { fail "$where: end number $number used twice" }
            lappend numbers $number
            lappend computed($cls) [list $number $mapName]
        }
        default { fail "$where: unknown record [lindex $words 0]" }
    }
}

foreach c $classes {
    if {$c ni $kinds} { fail "class $c has no kind" }
}

# Kind numbers: positions in byte order of the names without their prefix.
set sortedKinds [lsort -ascii -command {apply {{a b} {
    string compare [string range $a 3 end] [string range $b 3 end]
}}} $kinds]
array set kindNo {}
set i 0
foreach k $sortedKinds { set kindNo($k) [incr i] }

# Both ends of an association must name each other and carry consecutive numbers.
foreach c $classes {
    foreach rec $ends($c) {
        set back [dict get $rec back]
        set where [dict get $rec where]
        if {$back eq "-" || [string index $back 0] eq "@"} continue
        if {![regexp {^(\w+)\.(\w+)$} $back -> bc be]} { fail "$where: back end $back is not CLASS.END" }
        if {![info exists endByName($bc,$be)]} { fail "$where: back end $back is not declared" }
        set other $endByName($bc,$be)
        if {[dict get $other back] ne "$c.[dict get $rec end]"} {
            fail "$where: back end $back does not name $c.[dict get $rec end] in return"
        }
        if {abs([dict get $other number] - [dict get $rec number]) != 1} {
            fail "$where: the ends $c.[dict get $rec end] and $back do not carry consecutive numbers"
        }
    }
}

# What the target does when this object joins it (join) or leaves it (leave), and how it
# forgets this object for good (forget: every node, for the destructor).
proc backCalls {rec} {
    global endByName
    set back [dict get $rec back]
    if {$back eq "-"} { return [list "" "" ""] }
    if {[string index $back 0] eq "@"} {
        set f [string range $back 1 end]
        return [list "t->Set${f}(this);" "t->Unset${f}();" "t->Unset${f}();"]
    }
    regexp {^(\w+)\.(\w+)$} $back -> bc be
    set other $endByName($bc,$be)
    if {[dict get $other mult] eq "one"} {
        return [list "t->Set${be}(this);" "t->Unset${be}();" "if (t->Get${be}() == this) t->Unset${be}();"]
    }
    return [list "t->Add${be}(this);" "t->Remove${be}(this);" \
                "while (t->${be}Present(this)) t->Remove${be}(this);"]
}

proc kindConst {k} { return "k[string range $k 3 end]" }

# The callback type of the Map operations over an end to target.
proc mapCallback {target} {
    global externArg
    if {[info exists externArg($target)]} { return "MvMap$externArg($target)Callback" }
    return MvMapCallback
}

# ---- header
set h {}
lappend h "// Generated from [file tail $table] by assoc_gen.tcl: do not edit."
lappend h "#pragma once" "" "#include \"mvdata/assoc_support.h\"" ""
set outside [lsort -unique [concat [array names externArg] [lmap {k v} [array get externArg] {set v}]]]
foreach c [concat $classes $outside] { lappend h "class $c;" }
lappend h ""
foreach arg [lsort -unique [lmap {k v} [array get externArg] {set v}]] {
    lappend h "// The callback of the Map operations over ends to outside classes."
    lappend h "using MvMap${arg}Callback = int (*)($arg* element, void* data);"
}
lappend h "" "// Kind numbers of the model's classes (GetKind)." "namespace mvkind \{"
foreach k $sortedKinds { lappend h "inline constexpr int [kindConst $k] = $kindNo($k);" }
lappend h "inline constexpr int kCount = [llength $sortedKinds];"
lappend h "// The class names by kind number; index 0 is empty."
lappend h "inline constexpr const char* kNames\[\] = \{\"\","
foreach k $sortedKinds { lappend h "    \"$k\"," }
lappend h "\};" "\}  // namespace mvkind" ""

foreach c $classes {
    set m {}
    set root [expr {$base($c) eq "-"}]
    set ov [expr {$root ? "" : " override"}]
    set vi [expr {$root ? "virtual " : ""}]
    lappend m " public:"
    lappend m "  static void (*m_pfnFreeUserData)(const $c*);"
    lappend m "  ${vi}~${c}()$ov;"
    lappend m "  ${vi}int GetKind() const$ov;"
    lappend m "  ${vi}void ZeroRef()$ov;"
    lappend m "  ${vi}void SetRef(CMvMapObject* object, int number)$ov;"
    lappend m "  ${vi}void UnsetRef(CMvMapObject* object, int number)$ov;"
    lappend m "  ${vi}int MapRef(int number, MvMapCallback callback, void* data)$ov;"
    set fields {}
    foreach rec $ends($c) {
        dict with rec {
            set cb [mapCallback $target]
            if {$mult eq "one"} {
                set getov [expr {$virtualget ? " override" : ""}]
                lappend m "  $target* Get${end}() const$getov \{ return m_p$end.p; \}"
                lappend m "  virtual void Set${end}($target* target);"
                lappend m "  virtual void Unset${end}();"
                lappend m "  void Link${end}($target* target);"
                lappend m "  void Unlink${end}($target* target);"
                lappend m "  int Map${end}($cb callback, void* data);"
                lappend fields "  MvRefOne<$target> m_p$end;"
            } elseif {$mult eq "slots"} {
                lappend m "  virtual void Add${end}($target* element);"
                lappend m "  virtual void Remove${end}($target* element);"
                lappend m "  bool ${end}Present($target* element) const \{ return m_v$end.IsPresent(element); \}"
                lappend m "  int Get${end}Count() const \{ return m_v$end.GetCount(); \}"
                lappend m "  $target* Get${end}At(int index) const \{ return m_v$end.GetAt(index); \}"
                lappend m "  int Find${end}Index($target* element) const \{ return m_v$end.Find(element); \}"
                lappend m "  MvPosition GetFirst${end}Position() const \{ return m_v$end.GetHeadPosition(); \}"
                lappend m "  $target* GetNext$end\(MvPosition& position) const \{ return m_v$end.GetNext(position); \}"
                lappend m "  void Link$end\($target* element);"
                lappend m "  void Unlink$end\($target* element);"
                lappend m "  int Map$plural\($cb callback, void* data);"
                lappend fields "  MvRefSlots<$target> m_v$end;"
            } else {
                lappend m "  virtual void Add${end}($target* element);"
                lappend m "  virtual void Remove${end}($target* element);"
                lappend m "  bool ${end}Present($target* element) const \{ return m_l$end.IsPresent(element); \}"
                lappend m "  int Get${end}Count() const \{ return m_l$end.GetCount(); \}"
                lappend m "  MvPosition GetFirst${end}Position() const \{ return m_l$end.GetHeadPosition(); \}"
                lappend m "  $target* GetNext$end\(MvPosition& position) const \{ return m_l$end.GetNext(position); \}"
                if {$lastpos} {
                    lappend m "  MvPosition GetLast${end}Position() const \{ return m_l$end.GetTailPosition(); \}"
                    lappend m "  $target* GetPrev$end\(MvPosition& position) const \{ return m_l$end.GetPrev(position); \}"
                }
                lappend m "  void Link$end\($target* element);"
                lappend m "  void Unlink$end\($target* element);"
                lappend m "  int Map$plural\($cb callback, void* data);"
                lappend fields "  MvRefList<$target> m_l$end;"
            }
        }
    }
    if {[llength $fields]} {
        lappend m "" " protected:"
        lappend m {*}$fields
    }
    lappend m "" " public:"
    lappend h "#define MV_ASSOC_$c \\"
    set body [lmap l $m {expr {$l eq "" ? "" : $l}}]
    set body [lsearch -all -inline -not -exact $body ""]
    lappend h "[join $body " \\\n"]"
    lappend h ""
}

# ---- source
set s {}
lappend s "// Generated from [file tail $table] by assoc_gen.tcl: do not edit."
set seen {}
foreach c $classes {
    if {$header($c) ni $seen} {
        lappend seen $header($c)
        lappend s "#include \"$header($c)\""
    }
}
foreach c [lsort [array names externArg]] {
    if {$header($c) ni $seen} {
        lappend seen $header($c)
        lappend s "#include \"$header($c)\""
    }
}
lappend s ""
foreach c $classes {
    set b $base($c)
    set root [expr {$b eq "-"}]
    lappend s "// ---- $c" ""
    lappend s "void (*$c\::m_pfnFreeUserData)(const $c*) = nullptr;" ""
    # Destructor: the hook of the most derived class that has one, then the ends.
    lappend s "$c\::~${c}() \{"
    if {$predtorHook($c) ne ""} { lappend s "  $predtorHook($c)();" }
    lappend s "  if (m_pfnFreeUserData && userData != 0) \{"
    lappend s "    m_pfnFreeUserData(this);"
    lappend s "    userData = 0;"
    lappend s "  \}"
    foreach rec $ends($c) {
        lassign [backCalls $rec] join leave forget
        dict with rec {
            set del [expr {$own eq "own" ? " delete t;" : ""}]
            if {$mult eq "one" && $forget eq "" && $del eq ""} {
                # A one-way reference: nothing to tell.
                lappend s "  m_p$end.p = nullptr;"
            } elseif {$mult eq "one"} {
                lappend s "  if ($target* t = m_p$end.p) \{"
                lappend s "    m_p$end.p = nullptr;"
                if {$forget ne ""} { lappend s "    $forget" }
                if {$del ne ""} { lappend s "   $del" }
                lappend s "  \}"
            } elseif {$mult eq "slots"} {
                lappend s "  while (MvPosition position = m_v$end.GetHeadPosition()) \{"
                lappend s "    $target* t = m_v$end.GetNext(position);"
                lappend s "    m_v$end.Clear(t);"
                if {$forget ne ""} { lappend s "    $forget" }
                if {$del ne ""} { lappend s "   $del" }
                lappend s "  \}"
                lappend s "  m_v$end.RemoveAll();"
            } else {
                lappend s "  while (!m_l$end.IsEmpty()) \{"
                lappend s "    MvPosition position = m_l$end.GetHeadPosition();"
                lappend s "    $target* t = m_l$end.GetNext(position);"
                lappend s "    while (m_l$end.Remove(t)) \{"
                lappend s "    \}"
                if {$forget ne ""} { lappend s "    $forget" }
                if {$del ne ""} { lappend s "   $del" }
                lappend s "  \}"
            }
        }
    }
    if {$dtorHook($c) ne ""} { lappend s "  $dtorHook($c)();" }
    lappend s "\}" ""
    lappend s "int $c\::GetKind() const \{ return mvkind::[kindConst $c]; \}" ""

    lappend s "void $c\::ZeroRef() \{"
    foreach rec $ends($c) {
        dict with rec {
            if {$mult eq "one"} {
                lappend s "  m_p$end.p = nullptr;"
            } elseif {$mult eq "slots"} {
                lappend s "  m_v$end.RemoveAll();"
            } else {
                lappend s "  m_l$end.RemoveAll();"
            }
        }
    }
    if {!$root} { lappend s "  $b\::ZeroRef();" }
    lappend s "\}" ""

    foreach op {SetRef UnsetRef} verb {Link Unlink} {
        lappend s "void $c\::$op\(CMvMapObject* object, int number) \{"
        if {[llength $ends($c)]} {
            lappend s "  switch (number) \{"
            foreach rec $ends($c) {
                dict with rec {
                    lappend s "    case $number:"
                    lappend s "      if (auto* t = dynamic_cast<$target*>(object)) $verb$end\(t);"
                    lappend s "      return;"
                }
            }
            lappend s "    default:"
            lappend s "      break;"
            lappend s "  \}"
        }
        if {$root} {
            lappend s "  (void)object;" "  (void)number;"
        } else {
            lappend s "  $b\::$op\(object, number);"
        }
        lappend s "\}" ""
    }

    lappend s "int $c\::MapRef(int number, MvMapCallback callback, void* data) \{"
    set cases {}
    foreach rec $ends($c) {
        dict with rec {
            if {$nomap} continue
            set name [expr {$mult eq "one" ? "Map$end" : "Map$plural"}]
            lappend cases "    case $number:" "      return $name\(callback, data);"
        }
    }
    foreach cm $computed($c) {
        lassign $cm number mapName
        lappend cases "    case $number:" "      return $mapName\(callback, data);"
    }
    if {[llength $cases]} {
        lappend s "  switch (number) \{" {*}$cases "    default:" "      break;" "  \}"
    }
    if {$root} {
        lappend s "  (void)number;" "  (void)callback;" "  (void)data;" "  return 0;"
    } else {
        lappend s "  return $b\::MapRef(number, callback, data);"
    }
    lappend s "\}" ""

    foreach rec $ends($c) {
        lassign [backCalls $rec] join leave forget
        dict with rec {
            if {$mult eq "one"} {
                lappend s "void $c\::Set$end\($target* target) \{"
                lappend s "  if (m_p$end.p) Unlink$end\(m_p$end.p);"
                lappend s "  m_p$end.p = target;"
                if {$afterset ne ""} { lappend s "  $afterset\();" }
                lappend s "\}" ""
                if {$beforeunset ne ""} {
                    lappend s "void $c\::Unset$end\() \{"
                    lappend s "  if (m_p$end.p) $beforeunset\();"
                    lappend s "  m_p$end.p = nullptr;"
                    lappend s "\}" ""
                } else {
                    lappend s "void $c\::Unset$end\() \{ m_p$end.p = nullptr; \}" ""
                }
                lappend s "void $c\::Link$end\($target* t) \{"
                lappend s "  Set$end\(t);"
                if {$join ne ""} { lappend s "  if (t) $join" }
                lappend s "\}" ""
                lappend s "void $c\::Unlink$end\($target* t) \{"
                lappend s "  Unset$end\();"
                if {$leave ne ""} { lappend s "  if (t) $leave" }
                lappend s "\}" ""
                lappend s "int $c\::Map$end\([mapCallback $target] callback, void* data) \{"
                lappend s "  return m_p$end.p ? callback(m_p$end.p, data) : 0;"
                lappend s "\}" ""
            } else {
                # Lists and slots share their operations' names.
                set f [expr {$mult eq "slots" ? "m_v$end" : "m_l$end"}]
                lappend s "void $c\::Add$end\($target* element) \{"
                lappend s "  $f.AddTail(element);"
                if {$afteradd ne ""} { lappend s "  $afteradd\(element);" }
                lappend s "\}" ""
                lappend s "void $c\::Remove$end\($target* element) \{"
                if {$beforeremove ne ""} { lappend s "  $beforeremove\(element);" }
                lappend s "  $f.Remove(element);"
                lappend s "\}" ""
                lappend s "void $c\::Link$end\($target* t) \{"
                lappend s "  Add$end\(t);"
                if {$join ne ""} { lappend s "  if (t) $join" }
                lappend s "\}" ""
                lappend s "void $c\::Unlink$end\($target* t) \{"
                lappend s "  Remove$end\(t);"
                if {$leave ne ""} { lappend s "  if (t) $leave" }
                if {$unlinkdel} { lappend s "  delete t;" }
                lappend s "\}" ""
                lappend s "int $c\::Map$plural\([mapCallback $target] callback, void* data) \{"
                lappend s "  for (MvPosition position = $f.GetHeadPosition(); position;) \{"
                lappend s "    // The position moves on before the call, so the callback may unlink its element."
                lappend s "    if (int result = callback($f.GetNext(position), data)) return result;"
                lappend s "  \}"
                lappend s "  return 0;"
                lappend s "\}" ""
            }
        }
    }
}

proc writeFile {path lines} {
    file mkdir [file dirname $path]
    set tmp $path.tmp
    if {[catch {open $tmp w} chan]} { fail "cannot write $path: $chan" }
    puts $chan [join $lines \n]
    close $chan
    file rename -force $tmp $path
}
writeFile $outHeader $h
writeFile $outSource $s
