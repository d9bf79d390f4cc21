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

source [file join [file dirname [info script]] assoc_read.tcl]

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
                if {$afterset ne ""} {
                    lappend m "  void Restore${end}($target* target) \{ m_p$end.p = target; \}"
                }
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

writeFile $outHeader $h
writeFile $outSource $s
