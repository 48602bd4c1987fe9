; The fourth scene memory: the lighthouse. Ends back in the scene-memory menu.
.set NOADDCGV = 1
.set exitFromEvent = 1
.stage * ev003.png 0 0 mira.png 330
.panel 10
.message 1 * Mira From the lighthouse we counted the buoys: nineteen, and one gone.
.message 2 * Mira The keeper said the sea keeps what it is not asked to give back.
.end
