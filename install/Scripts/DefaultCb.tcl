# What a double click on a quality object or a basic metric of the workbench does: the extension
# sources this file in the workbench's interpreter and calls OnDoubleClick with the object's Tcl
# identifier. Nothing is done by default; an installation may open its own view here.
proc OnDoubleClick {id} {
    return
}
