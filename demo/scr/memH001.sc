; The first scene memory: the long quay at dusk. Ends back in the scene-memory menu.
.set NOADDCGV = 1
.set exitFromEvent = 1
.stage * ev001.png 0 0 mira.png 330
.panel 10
.message 1 * Mira The quay was longer than we remembered, and every lamp was lit.
.message 2 * Mira We walked it to the end and back before the bell rang.
.end
