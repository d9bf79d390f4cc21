# Icons of generic results objects, by their type text: RegisterObjectIcon <kind> <icon-file>.
# The installation registers none by default.
