; The story's last picture: the ferry goes out at dusk, in the demo's movie centred over the
; picture. A click or a key ends it; then the title comes back.
.movie 0 ferry.mpg 640 400 1 192 120
