# The settings script of the workbench's build tool, sourced in the tool's interpreter at start-up.
#   settings::get_pages <handle>   the namespaces of the project's settings pages (a list; none
#                                  yet: the settings pages come with their scripts)
#   warnerr::add <text>            keeps a warning or error for the next warnerr::get_buffer
#   warnerr::get_buffer            the texts kept since the last call, one a line, and forgets them
namespace eval settings {}

proc settings::get_pages {handle} {
    return {}
}

namespace eval warnerr {
    variable buffer {}
}

proc warnerr::add {text} {
    variable buffer
    lappend buffer $text
    return
}

proc warnerr::get_buffer {} {
    variable buffer
    set text [join $buffer "\n"]
    set buffer {}
    return $text
}
