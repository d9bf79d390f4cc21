# The generators' one writer of their outputs, sourced by them; they give a proc fail {msg} that
# stops with the message.

# Writes a generated file whole (through a temporary beside it), or stops. A file that holds the
# text already is left as it is, so that what includes it is not built again.
proc writeFile {path lines} {
    set text [join $lines \n]\n
    if {[file isfile $path] && ![catch {open $path r} in]} {
        set old [read $in]
        close $in
        if {$old eq $text} return
    }
    file mkdir [file dirname $path]
    set tmp $path.tmp
    if {[catch {open $tmp w} chan]} { fail "cannot write $path: $chan" }
    puts -nonewline $chan $text
    close $chan
    file rename -force $tmp $path
}
