; Reached by staying on the quay: a run of pages to quick-save, load and read back in the
; backlog (Alt+Q saves, Alt+L loads the newest quick save, the wheel scrolls back).
.set stayed = 1
.message 40 * Mira The water turns from blue to grey, and the gulls settle on the posts.
.message 41 * Osk A fisherman folds his nets and nods to us as he passes.
.message 42 * Mira Somewhere behind the warehouses a radio plays an old waltz.
.message 43 * Osk The harbour master rings the evening bell: seven strokes.
.set heard = 7
.message 44 * Mira We count them aloud, and on the seventh the first star comes out.
.message 45 * Osk The ferry's lights are a small bright line far out on the water.
.message 46 * Mira Do you think they can see us from there?
.message 47 * Osk Only the lamp above us, and that is enough.
.message 48 * Mira The tide turns. The boats lean the other way on their ropes.
.message 49 * Osk Time to go home. The next ferry leaves in the morning.
#include effects.sc
.chain transitions.sc
