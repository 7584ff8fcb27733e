# Completion of orvanta-cli's options, their values, folders, and undo's
# run logs, for fish.

function __orvanta_cli_undo
    contains -- undo (commandline -opc)
end

# Folders, and the files in them whose names end in `suffix`.
function __orvanta_cli_files -a suffix
    set -l token (commandline -ct)
    __fish_complete_directories $token
    for file in $token*$suffix
        test -f $file; and echo $file
    end
end

complete -c orvanta-cli -f
complete -c orvanta-cli -n '__fish_use_subcommand' -a undo -d 'take back a run from its log'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -a '(__fish_complete_directories)'
complete -c orvanta-cli -n '__orvanta_cli_undo' -a '(__orvanta_cli_files .log)'
complete -c orvanta-cli -n '__orvanta_cli_undo' -l list -d 'list the kept runs, oldest first'

complete -c orvanta-cli -s h -l help -d 'show the options and end'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -l version -d 'show the version and end'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -l files -x -a '(__orvanta_cli_files .mp3)' -d 'rename just these files'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -l files-from -r -F -d 'rename the files a list names'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -s 0 -l null -d 'the names in the list end with NUL bytes'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -s t -l to -x -a '(__fish_complete_directories)' -d 'target folder'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -s p -l pattern -x -d 'name pattern'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -l tags -x -a '2,1 1,2 1' -d 'which tag names a file'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -s a -l action -x -a 'copy move rename' -d 'what becomes of each file'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -s s -l spaces -x -a 'keep remove replace:' -d 'what becomes of blanks'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -s l -l log -r -F -d 'run log'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -l no-log -d 'no run log'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -s r -l recursive -d 'also every folder below'
complete -c orvanta-cli -s n -l dry-run -d 'show what would be done, change nothing'
complete -c orvanta-cli -l json -d 'JSON objects on standard output'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -l save -d 'store the options as the settings'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -s q -l quiet -d 'only problems and the summary'
complete -c orvanta-cli -n 'not __orvanta_cli_undo' -s v -l verbose -d 'also the settings the run uses'
