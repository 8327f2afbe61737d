// game library anchor
