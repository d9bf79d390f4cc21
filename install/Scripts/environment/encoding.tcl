# Source texts for the coverage checker's source view. get_content reads a file and returns its
# text decoded: as UTF-8 when the bytes are valid UTF-8, otherwise as ISO 8859-1 (every byte a
# character). Only a file is opened: a name beginning with "|" is refused, since open would run
# it as a command, and the path is normalised to an absolute one first.

proc get_content {path} {
    if {[string index $path 0] eq "|"} {
        error "not a file name: $path"
    }
    set path [file normalize $path]
    if {[file pathtype $path] ne "absolute" || ![file isfile $path]} {
        error "not a file: $path"
    }
    set channel [open $path rb]
    try {
        set bytes [read $channel]
    } finally {
        close $channel
    }
    # Tcl decodes malformed UTF-8 byte by byte, so a text that does not encode back to the same
    # bytes was not UTF-8.
    set text [encoding convertfrom utf-8 $bytes]
    if {[encoding convertto utf-8 $text] ne $bytes} {
        set text [encoding convertfrom iso8859-1 $bytes]
    }
    return $text
}
