# Walks a small results model from the API root: the project, its components with their
# classes and metric values, the quality model's metrics and criteria, a formula's operator.
set root [lindex $morvane 0]
puts "root [tclapi::class $root] projects [tclapi::call $root GetProjectCount]"
set project [lindex [tclapi::assoc $root project] 0]
puts "project [tclapi::get $project fileName] components [tclapi::call $project GetComponentCount]"
set model [tclapi::call $project GetQualityModel]
foreach metric [tclapi::assoc $model functionMetric] {
    puts "metric [tclapi::class $metric] [tclapi::get $metric mnemonic]\
          function? [tclapi::call $metric IsFunctionMetric] class? [tclapi::call $metric IsClassMetric]"
}
foreach component [tclapi::assoc $project component] {
    set line "[tclapi::class $component] [tclapi::get $component name]"
    if {[tclapi::call $component IsFunction]} {
        foreach metric [tclapi::assoc $model functionMetric] {
            append line " [tclapi::get $metric mnemonic]=[tclapi::call $component GetMetricValue $metric]"
        }
    }
    puts $line
}
foreach criterion [tclapi::assoc $model functionCriteria] {
    set formula [tclapi::assoc $criterion formula]
    puts "criterion [tclapi::get $criterion name] formula [tclapi::class $formula]\
          [tclapi::get $formula operator] ([tclapi::class [tclapi::assoc $formula leftExpr]]\
          [tclapi::get [tclapi::assoc $formula leftExpr] mnemonic],\
          [tclapi::class [tclapi::assoc $formula rightExpr]])"
    foreach category [tclapi::assoc $criterion criteriaCategory] {
        puts "  [tclapi::get $category name] [tclapi::get $category min]..[tclapi::get $category max]\
              weight [tclapi::get $category weight]"
    }
}
