; Included by test.sc: the harbour bell rings until the counter "rings" reaches two, with a
; timed pause between the rings; the line shown says how often it has rung.
.label ring
.playSE chime.ogg
.set rings = rings + one
.if rings == 1 once
.message 3 * Osk Twice now: that was the bell again. The last ferry leaves.
.goto rung
.label once
.message 5 * Osk Listen: that was the bell, once. It rings a second time soon.
.setTimer 0
.wait 40
.waitTimer 60
.goto ring
.label rung
.deleteVar rings
