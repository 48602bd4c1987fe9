; Included by ferry.sc, the end of the story: the voyage's event pictures pass by on the way to
; the ferry and join the gallery's seen pictures (the quay's and the ferry's groups; the
; lighthouse and the market stay locked), the extras open on the title, and the ferry's scene
; memory is unlocked; each branch of the story's choice unlocks one more (test.sc), so that all
; four, and with them Ctrl skipping, are earned by playing every branch.
.stage * ev001.png 0 0
.stage * ev002.png 0 0
.setGlobal vosk_D001 = 1
.setGlobal vosk_H001 = 1
