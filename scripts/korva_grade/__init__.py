"""korva-grade: grades a class of KORVA programs against a key of recordings."""
