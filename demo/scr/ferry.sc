; Reached through ".chain": the ferry and the end of the story.
.message 100 * Osk The ferry's horn sounds twice, and the harbour slides away behind us.
.message 101 * Mira Thank you for playing.
.end
