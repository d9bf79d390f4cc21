^call start_document^^call get_nb_title1^ Coverage of ^call ProjectName^: ^call ProjectCoverage^ (^call ProjectExecDDP^ of ^call ProjectDDP^ DDPs), MC/DC ^call ProjectMcDcCoverage^ (^call ProjectExecMCDC^ of ^call ProjectMCDC^), ^call ProjectNbComponent^ functions
^call get_nb_title2^ Files
^loop SourceFile^^call StartSourceFile^[^call SourceName^ ^call SourceExecDDP^/^call SourceDDP^ ^call SourceCoverage^ "quoted" <^call SourceNbComponent^>]
^r0c0 SourceArray^ | ^r0c1^ | ^r0c2^ | ^r0c3^ | ^r0c4^
^r1c0^^r1c1^^r1c2^^r1c3^^r1c4^^r2c0^^r2c1^^r2c2^^r2c3^^r2c4^
^if UntestedComponentExist^untested: ^r0c0 UntestedComponentArray^ ^r0c1^ ^r0c2^;^r1c0^^r1c1^^r1c2^^r2c0^^r2c1^^r2c2^
^else^every function executed
^endif^^loop Component^^call StartComponent^  ^call ComponentName^ line ^call ComponentLine^: ^call ComponentExecCdd^/^call ComponentCdd^ ^call ComponentCoverage^ ^if ComponentTested^tested^else^never run^endif^
    by test: ^r0c0 ComponentArray^ | ^r0c1^ | ^r0c2^ | ^r0c3^ | ^r0c4^
^r1c0^^r1c1^^r1c2^^r1c3^^r1c4^^r2c0^^r2c1^^r2c2^^r2c3^^r2c4^
    DDPs: ^r0c0 DdpArray^:^r0c1^:^r0c2^ ^r1c0^^r1c1^^r1c2^^r2c0^^r2c1^^r2c2^
^if ExistUnsatisfiedDdp^    never: ^r0c0 UnsatisfiedDdpArray^ ^r0c1^ ^r0c2^; ^r1c0^^r1c1^^r1c2^^r2c0^^r2c1^^r2c2^
^endif^    decisions: ^r0c0 McdcArray^ ^r0c1^ ^r0c2^ ^r0c3^ ^r0c4^;^r1c0^^r1c1^^r1c2^^r1c3^^r1c4^^r2c0^^r2c1^^r2c2^^r2c3^^r2c4^
^if McdcExist^^loop Mcdc^^call StartMcdc^    decision ^call McdcNumber^: ^r0c0 ConditionListArray^=^r0c1^ ^r1c0^^r1c1^^r2c0^^r2c1^
^r0c0 ConditionTableArray^|^r0c1^|^r0c2^
^r1c0^^r1c1^^r1c2^^r2c0^^r2c1^^r2c2^
^endloop^^endif^^endloop^^endloop^^call get_nb_title2^ Tests
^loop TestSuites^^call StartTestSuites^^call TestSuiteName^ ^call TestSuitePathName^ ^call TestSuiteDate^ ^call TestSuiteExecDDP^/^call TestSuiteDDP^ ^call TestSuiteCoverage^ +^call TestSuiteImprovement^ MC/DC ^call TestSuiteExecMCDC^ ^call TestSuiteMcDcCoverage^ +^call TestSuiteMcDcImprovement^
^r0c0 TestSuiteArray^ | ^r0c1^ | ^r0c2^ | ^r0c3^ | ^r0c4^
^r1c0^^r1c1^^r1c2^^r1c3^^r1c4^^r2c0^^r2c1^^r2c2^^r2c3^^r2c4^
^loop Tests^^call StartTests^  ^call get_nb_title3^ ^call TestName^ (^call TestDescription^) ^call TestDate^ ^call TestCommand^ ^call TestParameters^ in ^call TestWorkingDir^: ^call TestCoverage^ +^call TestImprovement^
^r0c0 TestArray^ | ^r0c1^ | ^r0c2^ | ^r0c3^ | ^r0c4^
^r1c0^^r1c1^^r1c2^^r1c3^^r1c4^^r2c0^^r2c1^^r2c2^^r2c3^^r2c4^
^endloop^^endloop^^call get_nb_title1^ Annex
^loop 2^^loop 3^*^endloop^.^endloop^
^r0c0 NoSuchTable^,^r0c1^
^r1c0^^r1c1^^r2c0^^r2c1^
^if 0^hidden^else^shown^endif^ ^if 1^kept^endif^^call NoSuchKeyword^^unknown directive^
