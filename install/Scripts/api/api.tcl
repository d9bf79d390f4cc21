# The loading script of the results model: what the model asks about a workbench project.
# Every procedure takes the handles the model appends ("{}" for no object) and answers from
# the project's tool properties of the tool MRV:
#
#   MRV DATA_DIR      the project's data directory: where the analyzers wrote their results
#                     (empty: nothing to load); relative paths are taken from the project file's
#                     directory
#   MRV MODULES       the active modules ("audit", "rule", "test", ...): one name per value,
#                     or several in one value separated by blanks ("audit rule")
#   MRV LANGUAGE      the project language: c, cpp, java or ada
#   MRV MAKE_CMD, MRV TEST_DIR, MRV WORKING_DIR, MRV EXE_FILE
#                     the build command line, test and working directories, program under test
#   MRV BUILD_LOG     the build log file
#   MRV STATE         the state of the project's last build: ok, ko or error
#   MRV STATE_<module> the state of the module's last build: ok, ko or error
#   MRV EXCLUDED      on a file reference: true when the file is left out of the build
#
# Derived result files sit in the data directory. A C project's are the static archives mrv_c
# writes, under the source file's name without its suffix followed by ".sta" (its control
# graphs likewise ".cgr"), with their metric files (".mtr") beside them, which the model reads
# itself. A C++, Java or Ada project's come from its analyzer (qa_cpp_scan and qa_cpp_graph,
# qa_java_scan, qa_ada_scan; build/build.tcl), which ran with the data directory as its
# application folder, so that the paths its tables hold resolve there:
#   api::<language>::get_derived_kind
#                          "sta" for c (the archives), "cgr" for the others, which write no
#                          archive: their control graphs are loaded instead
#   api::get_file_derived {.cgr}
#                          the analyzer's name for the file: the source's last name with its
#                          suffix, a count when earlier sources share that last name, ".cgr"
#                          (environment/sources.tcl); empty for a file the analyzer did not read
#   api::<language>::get_file_to_load <kind> (cpp, java, ada)
#                          the table of each kind in the data directory, empty when the
#                          analyzer did not write it (a selection without that level):
#                            call         functions_call.graph (qa_cpp_graph); Ada's
#                                         functions.graph, unless the module "test" is active,
#                                         whose loading reads that file itself
#                            inheritance  classes_inheritance.graph    use  classes_use.graph
#                            dependency   modules_dependency.graph
#                            application  application.dat      module  module.dat
#                            class        classes.dat          function  functions.dat
#                            other        nothing (no analyzer writes it)
#                          the rule results (standards.chk) and the browser file (browser.dat)
#                          the model finds there itself
# The metric values come from those tables and the archives, which the model reads, and the
# rules from the violation tables: the metric and rule procedures have nothing to add and
# answer 1.

source [file join $::ScriptsDirectory environment sources.tcl]

namespace eval api {
    variable languages {c cpp java ada}
    variable readable {c C cpp C++ java Java ada Ada}
    variable sources {.c .h .cpp .cc .cxx .hpp .hh .java .ada .adb .ads}
}

# The first value of a tool property of an object; empty for no object or no value.
proc api::prop {object name} {
    if {$object eq "" || $object eq "{}"} { return "" }
    return [lindex [GetProperty $object MRV $name] 0]
}

proc api::get_available_languages {args} { return $api::languages }

proc api::get_project_data_directory_path {project} {
    set dir [api::prop $project DATA_DIR]
    if {$dir eq "" || [file pathtype $dir] eq "absolute"} { return $dir }
    return [file join [file dirname [tclapi::get $project pathname]] $dir]
}
proc api::get_project_make_cmd {project} { api::prop $project MAKE_CMD }
proc api::get_project_test_dir {project} { api::prop $project TEST_DIR }
proc api::get_project_working_dir {project} { api::prop $project WORKING_DIR }
proc api::get_project_exe_file {project} { api::prop $project EXE_FILE }
proc api::get_project_build_log_file {project} { api::prop $project BUILD_LOG }
proc api::get_project_modules {project} {
    if {$project eq "" || $project eq "{}"} { return {} }
    set modules {}
    foreach value [GetProperty $project MRV MODULES] {
        lappend modules {*}[regexp -all -inline {\S+} $value]
    }
    return $modules
}
proc api::get_project_language {project} { api::prop $project LANGUAGE }
proc api::get_project_build_state {module project} {
    if {$module eq ""} { return [api::prop $project STATE] }
    api::prop $project STATE_$module
}

proc api::source_file? {ref} {
    if {$ref eq "" || $ref eq "{}"} { return 0 }
    expr {[string tolower [file extension [tclapi::get $ref pathname]]] in $api::sources}
}
proc api::build_excluded? {ref} {
    set value [api::prop $ref EXCLUDED]
    expr {[string is true -strict $value]}
}
proc api::get_file_derived {suffix ref} {
    set project [lindex $::project 0]
    set dir [api::get_project_data_directory_path $project]
    if {$dir eq ""} { return "" }
    set language [api::get_project_language $project]
    if {$suffix ne ".cgr" || $language eq "c"} {
        return [file join $dir [file rootname [file tail [tclapi::get $ref pathname]]]$suffix]
    }
    set path [tclapi::get $ref pathname]
    if {[file pathtype $path] ne "absolute"} {
        set path [file join [file dirname [tclapi::get $project pathname]] $path]
    }
    set paths [lmap source [sources::of_project $project $language] { lindex $source 1 }]
    if {$path ni $paths} { return "" }
    file join $dir [sources::cgr_name $paths $path]
}

# The tables of the analyzers of C++, Java and Ada, by the kinds the model asks for.
namespace eval api {
    variable tables {
        call functions_call.graph inheritance classes_inheritance.graph use classes_use.graph
        dependency modules_dependency.graph application application.dat module module.dat
        class classes.dat function functions.dat
    }
}
proc api::get_file_to_load {language kind project} {
    set name ""
    if {[dict exists $api::tables $kind]} { set name [dict get $api::tables $kind] }
    if {$language eq "ada" && $kind eq "call"} {
        set name functions.graph
        if {"test" in [api::get_project_modules $project]} { set name "" }
    }
    set dir [api::get_project_data_directory_path $project]
    if {$name eq "" || $dir eq ""} { return "" }
    set path [file join $dir $name]
    if {![file readable $path]} { return "" }
    return $path
}

proc api::has_mcdc {language project} {
    expr {$language in {c ada} && "test" in [api::get_project_modules $project]}
}

# The per-language and per-module procedures.
foreach language $api::languages {
    namespace eval api::$language {}
    proc api::${language}::get_readable_language {args} [list dict get $api::readable $language]
    proc api::${language}::get_ala_language {args} [list return $language]
    proc api::${language}::get_derived_kind {args} \
        [list return [expr {$language eq "c" ? "sta" : "cgr"}]]
    if {$language ne "c"} {
        proc api::${language}::get_file_to_load {kind project} \
            "api::get_file_to_load $language \$kind \$project"
    }
    # Whether the project's results carry MC/DC data: C and Ada ones with the module "test"
    # (built with mrv_c -cond -inst, qa_ada_scan -mcdc); no build of C++ or Java writes them.
    proc api::${language}::get_mcdc {project args} "api::has_mcdc $language \$project"
}
foreach module {audit rule test} {
    namespace eval api::$module {}
    proc api::${module}::get_name {args} [list return $module]
    foreach step {load load_metrics load_rules unload unload_metrics unload_rules} {
        proc api::${module}::$step {args} { return 1 }
    }
}

# The results project's metric base learns the metrics of the project language first (the
# commands of environment/metric_base.tcl serve the project created last). Then the project's
# source files that take part in the build enter the results project with their file
# references; the analyzers' archives find them by path.
proc api::load_source_files {project results} {
    if {$project eq "" || $project eq "{}"} { return }
    set language [api::get_project_language $project]
    if {[dict exists $api::readable $language]} {
        listRulesAndMetrics [dict get $api::readable $language]
    }
    foreach ref [tclapi::assoc $project fileRef] {
        if {![api::source_file? $ref] || [api::build_excluded? $ref]} { continue }
        set path [tclapi::get $ref pathname]
        if {[file pathtype $path] ne "absolute"} {
            set path [file join [file dirname [tclapi::get $project pathname]] $path]
        }
        add_source_file $results $ref $path [api::file_date $path]
    }
}
# A file's last-write time as the model keeps dates; a placeholder when it cannot be read.
proc api::file_date {path} { bridge::file_date $path }
proc api::load_application_metrics {project results} { return 1 }
proc api::load_modules_metrics {project results} { return 1 }
proc api::load_functions_metrics {project results} { return 1 }
