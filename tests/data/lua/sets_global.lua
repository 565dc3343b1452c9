-- Sets globals that the test reads back.
loaded_value = 42
loaded_text = "from " .. "lua"
