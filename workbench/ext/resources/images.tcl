# Writes the extension's images as PNG files into the folder given: the strip 1000 (25 images of
# 16 x 16 side by side, pure green where transparent), the icons 1002 (quality-model file),
# 1003 (dynamic-results file), 129 (the build tool) and 1029 (the Tests and Components panes),
# 16 x 16 with an alpha channel, and the bitmaps 1001 (the check boxes of tree widgets: an empty
# box, then a checked one, pure red where transparent) and the build buttons 1021 (Build), 1046
# (Rebuild All), 1003 (Start Viewer, in bitmap1003.png: icon 1003 has the plain name), 1023 (Stop)
# and 1025 (Start Coverwise), light grey 192 192 192 where transparent.
#   tclsh images.tcl <folder>
# Each image is a shape of one colour with a dark outline; the table below is the only source.

# The strip, in image order: shape and colour (r g b).
set strip {
  disc {40 90 200}      square {200 120 40}   square {60 60 160}    disc {160 60 160}
  diamond {40 140 40}   triangle {200 160 0}  triangle {200 60 60}  bar {90 90 90}
  bar {140 70 20}       square {220 200 60}   disc {200 40 40}      disc {240 120 120}
  diamond {30 110 190}  square {30 150 150}   disc {120 120 200}    triangle {40 160 90}
  bar {150 40 150}      square {110 80 50}    square {0 120 180}    disc {230 170 20}
  bar {60 160 60}       diamond {200 90 0}    square {100 100 220}  triangle {80 40 160}
  disc {130 130 130}
}
set icons {
  1002 {diamond {30 120 200}} 1003 {square {200 100 30}} 129 {triangle {40 150 60}}
  1029 {bar {60 130 170}}
}
# Button bitmaps: file name, shape and colour, drawn on their transparent colour.
set buttons {
  1021 {triangle {0 110 200}}  1046 {triangle {180 60 160}}  bitmap1003 {disc {40 140 200}}
  1023 {square {200 30 30}}    1025 {diamond {30 160 80}}
}

# Whether the pixel (x, y) lies inside the shape (on a 16 x 16 grid).
proc inside {shape x y} {
  set cx [expr {$x - 7.5}]
  set cy [expr {$y - 7.5}]
  switch -- $shape {
    disc {expr {$cx * $cx + $cy * $cy <= 42}}
    square {expr {abs($cx) <= 6 && abs($cy) <= 6}}
    diamond {expr {abs($cx) + abs($cy) <= 7.5}}
    triangle {expr {$y >= 2 && $y <= 13 && abs($cx) <= ($y - 1) * 0.6}}
    bar {expr {abs($cy) <= 3 && abs($cx) <= 7}}
    default {error "unknown shape $shape"}
  }
}

# One image's pixels as rows of {r g b a}; outside the shape: background.
proc image {shape colour background} {
  lassign $colour r g b
  set dark [list [expr {$r / 3}] [expr {$g / 3}] [expr {$b / 3}] 255]
  set rows {}
  for {set y 0} {$y < 16} {incr y} {
    set row {}
    for {set x 0} {$x < 16} {incr x} {
      if {![inside $shape $x $y]} {
        lappend row $background
      } elseif {![inside $shape [expr {$x - 1}] $y] || ![inside $shape [expr {$x + 1}] $y] ||
                ![inside $shape $x [expr {$y - 1}]] || ![inside $shape $x [expr {$y + 1}]]} {
        lappend row $dark
      } else {
        lappend row [list $r $g $b 255]
      }
    }
    lappend rows $row
  }
  return $rows
}

# A check box of 16 x 16 on red: a dark frame around white, with a tick when checked.
proc checkbox {checked} {
  set tick {{4 7} {5 8} {6 9} {7 8} {8 7} {9 6} {10 5} {11 4}}
  set rows {}
  for {set y 0} {$y < 16} {incr y} {
    set row {}
    for {set x 0} {$x < 16} {incr x} {
      if {$x < 2 || $x > 13 || $y < 2 || $y > 13} {
        lappend row {255 0 0 255}
      } elseif {$x == 2 || $x == 13 || $y == 2 || $y == 13} {
        lappend row {64 64 64 255}
      } elseif {$checked && ([lsearch -exact $tick [list $x $y]] >= 0 ||
                             [lsearch -exact $tick [list $x [expr {$y - 1}]]] >= 0)} {
        lappend row {0 0 0 255}
      } else {
        lappend row {255 255 255 255}
      }
    }
    lappend rows $row
  }
  return $rows
}

proc chunk {type data} {
  return [binary format I [string length $data]]$type$data[binary format I [zlib crc32 $type$data]]
}

# rows: lists of {r g b a}; alpha: whether to keep the alpha channel (RGBA) or not (RGB).
proc png {file rows alpha} {
  set width [llength [lindex $rows 0]]
  set raw ""
  foreach row $rows {
    append raw \x00
    foreach pixel $row {
      lassign $pixel r g b a
      append raw [binary format ccc $r $g $b]
      if {$alpha} {append raw [binary format c $a]}
    }
  }
  set header [binary format IIccccc $width [llength $rows] 8 [expr {$alpha ? 6 : 2}] 0 0 0]
  set out [open $file.tmp wb]
  puts -nonewline $out "\x89PNG\r\n\x1a\n[chunk IHDR $header][chunk IDAT [zlib compress $raw]][chunk IEND {}]"
  close $out
  file rename -force $file.tmp $file
}

set folder [lindex $argv 0]
file mkdir $folder
set rows {}
for {set y 0} {$y < 16} {incr y} {lappend rows {}}
foreach {shape colour} $strip {
  set picture [image $shape $colour {0 255 0 255}]
  for {set y 0} {$y < 16} {incr y} {
    lset rows $y [concat [lindex $rows $y] [lindex $picture $y]]
  }
}
png [file join $folder 1000.png] $rows 0
foreach {number spec} $icons {
  png [file join $folder $number.png] [image {*}$spec {0 0 0 0}] 1
}
set boxes {}
foreach empty [checkbox 0] checked [checkbox 1] {lappend boxes [concat $empty $checked]}
png [file join $folder 1001.png] $boxes 0
foreach {number spec} $buttons {
  png [file join $folder $number.png] [image {*}$spec {192 192 192 255}] 0
}
