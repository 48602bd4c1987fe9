; The third scene memory: the market at noon. Ends back in the scene-memory menu.
.set NOADDCGV = 1
.set exitFromEvent = 1
.stage * ev004.png 0 0 osk.png 720
.panel 10
.message 1 * Osk The orange seller called us by name, though we had never met her.
.message 2 * Mira She told us the ferry would be late, and it was.
.end
