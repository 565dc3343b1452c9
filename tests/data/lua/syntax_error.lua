-- The second statement does not parse.
syntax_first = 1
syntax_second = = 2
