; Included by test.sc: two small figures come in from the sides of the quay while gulls cross
; the sky. Pim fades in on a decelerating move; Tove hurries in on an accelerating one and
; talks (her three expressions run as a frame sequence). Nothing here waits for a click. The
; gulls cross twice: ".waitAnimation" later in the story waits for them to land.
.char load 1 pim.png
.char load 2 tove0001.png
.char blendrate 1 0
.char pos 1 -80 212
.char pos 2 1110 212
.char move 1 70 212 sub sub 120 off 256
.char move 2 960 212 add add 90
.char seq 2 t 3 3
.animation load 5 gulls
.animation loop 5 2
.animation pos 5 260 20
.animation play 5
