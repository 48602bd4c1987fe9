; Reached through ".chain": the ferry and the end of the story. The first line depends on the
; variable "bread", which only the market sets.
.waitAnimation
.if bread == 1 bread
.message 100 * Osk The ferry's horn sounds twice, and the harbour slides away behind us.
.goto aboard
.label bread
.message 101 * Mira We share the market's bread while the ferry's horn sounds twice.
.label aboard
; Crossings are counted across games in the system variables.
.setGlobal crossings = crossings + one
.exec farewell
.if crossings >= 2 again
.message 102 * Mira Thank you for playing.
.end
.label again
.message 103 * Mira Thank you for crossing with us again.
.end
