# Converts a project of an older format: records the current format's version in the project's
# tool property MRV_BUILDER VERSION. project: the project's handle.
namespace eval migrate {}

proc migrate::migrate {project} {
    tclapi::call $project SetToolProp MRV_BUILDER VERSION 620 {}
}
