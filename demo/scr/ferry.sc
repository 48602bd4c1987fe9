; Reached through ".chain": the ferry and the end of the story. The first line depends on the
; variable "bread", which only the market sets.
; Night falls: the theme fades out while the night music fades in.
.playBGM night.ogg 2 2 90
#include extras.sc
.stage * quay.png 0 0
; The quay is wider than the screen: the view walks along it.
.hscroll 376 20
.waitAnimation
.if bread == 1 bread
.message 100 * Osk The ferry's horn sounds twice, and the harbour slides away behind us.
.goto aboard
.label bread
.message 101 * Mira We share the market's bread while the ferry's horn sounds twice.
.label aboard
.rotateBG start 512 320 512 320 0 8 1 150
; Crossings are counted across games in the system variables.
.setGlobal crossings = crossings + one
.exec farewell
.if crossings >= 2 again
.message 102 * Mira Thank you for playing.
.rotateBG end
#include movie.sc
.end
.label again
.message 103 * Mira Thank you for crossing with us again.
.rotateBG end
#include movie.sc
.end
