# NoGoto: a goto statement is not allowed.
MapRole application instruction -filterclass InstructionGoto \
    {::nrmw::report NoGoto "goto statement"}
