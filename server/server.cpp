// The server library; its parts live in the other files of this folder.
