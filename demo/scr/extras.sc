; Included by ferry.sc, the end of the story: the voyage's event pictures pass by on the way to
; the ferry and join the gallery's seen pictures (the quay's and the ferry's groups; the
; lighthouse and the market stay locked), the extras open on the title, and two of the four
; scene memories are unlocked.
.stage * ev001.png 0 0
.stage * ev002.png 0 0
.setGlobal vosk_D001 = 1
.setGlobal vosk_H001 = 1
.setGlobal vosk_H002 = 1
