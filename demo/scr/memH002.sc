; The second scene memory: lamps on the water. Ends back in the scene-memory menu.
.set NOADDCGV = 1
.set exitFromEvent = 1
.stage * ev001b.png 0 0 osk.png 720
.panel 10
.message 1 * Osk The lamps on the water looked like a second town, upside down.
.message 2 * Osk Nobody else was watching, so we named every one of them.
.end
