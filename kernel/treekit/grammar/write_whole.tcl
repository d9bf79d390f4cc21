# Shared by the grammar generators: an output file is written under a temporary name and renamed
# once complete, so that a failed run leaves no half-written file for the build to take.
proc writeAtomically {path text} {
    set tmp "$path.tmp"
    set ch [open $tmp w]
    puts -nonewline $ch $text
    close $ch
    file rename -force $tmp $path
}
