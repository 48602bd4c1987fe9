; Reached through ".chain": the ferry and the end of the story.
; Night falls: the theme fades out while the night music fades in.
.playBGM night.ogg 2 2 90
.stage * quay.png 0 0
; The quay is wider than the screen: the view walks along it.
.hscroll 376 20
.message 100 * Osk The ferry's horn sounds twice, and the harbour slides away behind us.
.rotateBG start 512 320 512 320 0 8 1 150
.message 101 * Mira Thank you for playing.
.rotateBG end
.end
