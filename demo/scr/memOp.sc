; The extras menu's opening: a picture and a line, then the way on. Replays unlock nothing.
; The way back is set before anything else: while it is set the choice below (and anything
; else that would) never writes the automatic save, which keeps the story's.
.set exitFromEvent = 999
.set NOADDCGV = 1
.stage * ev002.png 0 0
.panel 10
.message 1 * * The ferry at noon: where the story of the harbour began.
.select Scenes:scenes Extras:extras
.label scenes
; The scene-memory menu follows.
.set exitFromEvent = 1
.end
.label extras
; Back to the extras menu.
.set exitFromEvent = 999
.end
