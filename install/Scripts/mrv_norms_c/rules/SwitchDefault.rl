# SwitchDefault: every switch statement has a default label.
proc ::nrmw::rules::switchHasDefault {switch} {
    set body [GetRole $switch body]
    if {[isNullObject $body]} { return 1 }
    if {[Class $body] eq "InstructionBlock"} {
        set defaults [MapRole $body sequence tag -filterclass LabelDefault]
    } else {
        set defaults [MapRole $body tag -filterclass LabelDefault]
    }
    if {$defaults == 0} {
        Violation $switch SwitchDefault "switch statement without default"
    }
    return 1
}
MapRole application instruction -filterclass InstructionSwitch ::nrmw::rules::switchHasDefault
