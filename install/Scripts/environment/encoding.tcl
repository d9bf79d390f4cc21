# Source texts for the viewers' source windows. Both procedures decode a file's bytes as UTF-8
# when they are valid UTF-8, otherwise as ISO 8859-1 (every byte a character), and open only
# files, never a command pipeline.
#
# get_content (the coverage checker) returns the decoded text; a name beginning with "|" is
# refused, and the path is normalised to an absolute one first.
# get_lines (the results viewer) returns the decoded lines without their line ends ("\n" or
# "\r\n") as a list, an empty list for an empty file; a relative name is taken in the current
# directory, so "|name" is the file "./|name" and nothing runs.

# The bytes of the file at path decoded.
proc decode_file {path} {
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

proc get_content {path} {
    if {[string index $path 0] eq "|"} {
        error "not a file name: $path"
    }
    set path [file normalize $path]
    if {[file pathtype $path] ne "absolute" || ![file isfile $path]} {
        error "not a file: $path"
    }
    return [decode_file $path]
}

proc get_lines {path} {
    # open runs a name beginning with "|" and expands one beginning with "~": both are taken as
    # names in the current directory.
    if {[file pathtype $path] ne "absolute" || [string index $path 0] eq "~"} {
        set path ./$path
    }
    if {![file isfile $path]} {
        error "not a file: $path"
    }
    set text [string map {"\r\n" "\n"} [decode_file $path]]
    set lines [split $text "\n"]
    # A final line end ends the last line; it starts none.
    if {[string index $text end] eq "\n"} {
        return [lrange $lines 0 end-1]
    }
    return $lines
}
